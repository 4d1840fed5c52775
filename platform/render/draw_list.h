// One frame's drawing in output pixels, in painting order: rectangle fills (each a set of
// pixel rectangles), untextured triangles and text pictures, each cut to the clip box in force
// when it was added. `cull` drops what later opaque rectangles hide, wholly or in strips (asking
// a coarse cover of them and the largest few, so its cost follows what is drawn); `send`
// gives the rest to SDL, untextured triangles in as few calls as possible. Its buffers are kept
// from frame to frame, so a steady screen allocates nothing.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/render/cover.h"
#include "platform/render/rows.h"

namespace escape {

class DrawList {
 public:
  /// Starts a frame of outW x outH pixels, empty and uncut.
  void begin(int outW, int outH);
  /// Cuts what follows to `box` as well; false (and no cut) when nothing of it is left.
  bool pushCut(const SDL_Rect& box);
  void popCut();

  /// The pixels of `outer` less those of `inner` (when given), in `color`.
  void fill(const RoundBox& outer, const RoundBox* inner, SDL_Color color);
  /// Adds a vertex for `triangles`; its number.
  int vertex(double x, double y, SDL_Color color);
  /// Triangles over the vertices from `firstVertex` on, three of `local` (counted from it) each.
  void triangles(int firstVertex, const std::vector<int>& local);
  /// A picture copied upright onto `rect`.
  void copy(SDL_Texture* texture, const SDL_FRect& rect);
  /// A picture on a turned quad (corners clockwise from its top left).
  void quad(SDL_Texture* texture, const SDL_Vertex (&corners)[4]);

  /// Drops what cannot be seen: what lies outside its clip box or the output, or under a later
  /// opaque rectangle; of a fill only the parts left uncovered are kept.
  void cull();
  /// Draws what is left with `sdl`. `target`: the surface a software renderer draws on, when
  /// known; fills then go straight into it.
  void send(SDL_Renderer* sdl, SDL_Surface* target);

 private:
  enum class Kind : uint8_t { Fill, Triangles, Copy, Quad };
  struct Item {
    Kind kind;
    int cut;                         // index into `cuts_`, -1 when no clip box is in force
    SDL_Rect box;                    // every pixel it may touch
    int first = 0, count = 0;        // Fill: a range of `rects_`; Triangles: of `indices_`
    int firstPiece = 0, pieces = 0;  // Fill: what is left to draw, a range of `pieces_`
    SDL_Color color{};               // Fill
    SDL_FRect rect{};                // Copy: where the picture goes
    SDL_Texture* texture = nullptr;  // Copy, Quad
    SDL_Vertex quad[4]{};            // Quad
    bool skip = false;
  };

  int currentCut() const { return cutStack_.empty() ? -1 : cutStack_.back(); }
  SDL_Rect cutRect(int cut) const { return cut < 0 ? SDL_Rect{0, 0, outW_, outH_} : cuts_[cut]; }
  void subtract(size_t first, const SDL_Rect& o);
  void addOccluder(const SDL_Rect& o);
  bool hidden(const SDL_Rect& r) const;
  bool fillStraight(const Item& it, SDL_Renderer* sdl, SDL_Surface* target);

  int outW_ = 0, outH_ = 0;
  RowsCache rowsCache_;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_, emit_;
  std::vector<SDL_Rect> rects_, pieces_, split_;
  std::vector<SDL_Rect> cuts_;  // every clip box of the frame, already cut to its outer ones
  std::vector<int> cutStack_;
  Cover cover_;                    // every larger opaque piece so far (from the top)
  std::vector<SDL_Rect> largest_;  // the largest of them, largest first
};

}  // namespace escape
