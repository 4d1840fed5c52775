// Keeping the controls out of a band of the stage (the Android banner's), for `escape check`.
//
// A control is a placed child whose instance name the logic takes pointer input on: a tap, a
// press, a drag from it or a drop onto it (`isControl` says which names). Its box is what it
// shows as created, on its frame 1: its drawings and its visible children on their frame 1,
// placed as the content places it (on any frame of its parents), cut to the windows (`clip`) of
// itself and its parents. A control is in the band when that box is not empty and reaches into
// y top..bottom of the stage. Where the logic moves a control at run time, its place in the
// content is what is checked (so slots that receive icons count as controls).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"

namespace escape {

using ControlTest = std::function<bool(const std::string& name)>;

/// Whether `name` is `prefix`, a number and `suffix` ("obj12_0" of "obj", "_0").
bool Name_numbered(std::string_view name, std::string_view prefix, std::string_view suffix = "");

/// Every control of the tree under the root symbol whose box reaches into y top..bottom, one
/// message each ("MainGameMc1@a1.DownBtn: a control at y 422..472 reaches into the band ...").
std::vector<std::string> Content_controlsInBand(const Library& lib, const ControlTest& isControl,
                                                double top, double bottom);

}  // namespace escape
