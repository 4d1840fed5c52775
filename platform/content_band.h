// The player's bar for the content's layout, for `escape check`: controls big enough to hit and
// out of a band of the stage (the Android banner's), texts big enough to read and not drawn
// over, and views that show something.
//
// A control is a placed child whose instance name the logic takes pointer input on: a tap, a
// press, a drag from it or a drop onto it (`isControl` says which names). Its box is what it
// shows as created, on its frame 1: its drawings and its visible children on their frame 1,
// placed as the content places it (on any frame of its parents), cut to the windows (`clip`) of
// itself and its parents. A control is in the band when that box is not empty and reaches into
// y top..bottom of the stage; it is too small when that box is not empty and narrower or lower
// than the least size. Where the logic moves a control at run time, its place in the content is
// what is checked (so slots that receive icons count as controls).
//
// Every text is read: each text drawing with letters in it and each text field, wherever it is
// placed, hidden or not. Its height on the stage is its size times the vertical scale of its
// placement, as it is drawn. A text is covered when, on a frame that shows it, a drawing of a
// later sibling of it or of one of its parents (drawn after it) reaches a quarter of a letter
// into the box its letters take (a text field: its whole box; its text is the logic's; a later
// text: its letters). A later sibling counts as it looks when the logic leaves it (`restLabel`,
// else frame 1), when it is visible as placed (a hidden overlay is the logic's to show), cut to
// the stage and the windows it is seen through. While a clip shows a frame on which the logic
// raises it above its siblings (`raised`), those siblings cover none of it; a sibling with a
// drawing that fills the stage is a page that takes what lies beneath it out of sight, and the
// siblings after it cover none of that.
//
// A view (`isView`: the zoom views and the close-ups) must show something on its frame 1, as it
// opens: a drawing other than a rectangle or a text that no later opaque rectangle of the view
// hides, or a visible child that draws something and is not a drop area (`isDropArea`). The
// rectangles and texts are its background: backdrop, panels, frame, covers, title and caption.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"

namespace escape {

using NameTest = std::function<bool(const std::string& name)>;

struct LayoutRules {
  NameTest isControl, isView, isDropArea;
  /// Whether the logic raises the clip `name` above its siblings while it shows `frame`.
  std::function<bool(const std::string& name, int frame)> raised;
  /// The label the logic keeps the clip `name` at when nothing happens; "" for its frame 1.
  std::function<std::string(const std::string& name)> restLabel;
  double bandTop = 0, bandBottom = 0;  // the band of the stage kept free of controls
  double leastControl = 44;            // the least width and height of a control
  double leastText = 12;               // the least height of a text
};

/// What breaks the rules, one message each, in the order the tree is walked.
struct LayoutFaults {
  std::vector<std::string> inBand;        // "Clip1.btn@a1: a control at y 412..432 reaches ..."
  std::vector<std::string> smallControl;  // "HOME_BTN@a2: a control of 70 x 28 is under 44 x 44"
  std::vector<std::string> smallText;     // "...: the text \"18\" is 5.1 px high, under 12 px"
  std::vector<std::string> coveredText;   // "...: the text \"Hi\" is covered by Clip4.m36"
  std::vector<std::string> emptyView;     // "...m22_1@a2: the view shows nothing but ..."
  bool empty() const;
};

/// Whether `name` is `prefix`, a number and `suffix` ("obj12_0" of "obj", "_0").
bool Name_numbered(std::string_view name, std::string_view prefix, std::string_view suffix = "");

/// Every fault of the tree under the root symbol. Paths are instance names from the root's
/// children down, each with "@label" of the parent's frame that places it.
LayoutFaults Content_layoutFaults(const Library& lib, const LayoutRules& rules);

}  // namespace escape
