// The baseline of the window benchmarks: the least a program can do to show the game's picture.
// It opens an 800 x 480 window as `escape play` does (SDL's software renderer on the window's
// surface when there is no graphics device), loads a picture and presents it 24 times a second
// until it has shown `--frames N` (or forever), with nothing else to do between frames.
//
//   escape_bare_window PICTURE.png [--frames N]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: escape_bare_window PICTURE.png [--frames N]\n");
    return 2;
  }
  long frames = argc >= 4 && std::string(argv[2]) == "--frames" ? std::atol(argv[3]) : 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                                        480, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Surface* picture = IMG_Load(argv[1]);
  if (!renderer || !picture) return 2;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
  SDL_FreeSurface(picture);
  const uint64_t start = SDL_GetPerformanceCounter();
  const double perUs = SDL_GetPerformanceFrequency() / 1e6;
  bool quit = false;
  for (long shown = 0; !quit && (frames == 0 || shown < frames); ++shown) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    int64_t next = (shown + 1) * 1000000 / 24;
    int64_t now = static_cast<int64_t>((SDL_GetPerformanceCounter() - start) / perUs);
    if (next > now) SDL_WaitEventTimeout(nullptr, static_cast<int>((next - now) / 1000));
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
