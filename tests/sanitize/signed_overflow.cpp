// A signed overflow on a value known only at run time: the sanitizer build must end the program
// on it, so a test that meets undefined behaviour fails instead of printing and going on.
#include <climits>
#include <cstdlib>
#include <iostream>

int main(int argc, char**) {
  volatile int score = INT_MAX - 1 + argc;  // INT_MAX when run without arguments
  int next = score + 7;
  std::cout << "went on past the overflow: " << next << "\n";
  return 0;
}
