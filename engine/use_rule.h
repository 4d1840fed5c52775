// Use rules: where and how an item is used (`OBJECT_PROC_ARR`). A rule is stored in its record
// form — a list whose element 0 is a placeholder, then the drop kind, the selector fields that
// name the form, and the targets as parallel lists — and decoded here the way the matching on
// release reads it.
#pragma once

#include <string>
#include <vector>

#include "platform/store.h"

namespace escape {

enum class UseForm {
  None,      // the rule has no field after the placeholder: the item has no use
  ZoomView,  // dropped on the view clip of the open zoom spot
  Scene,     // dropped on a scene target clip while no zoom view is open
  CloseUp,   // dropped on the close-up view clip of the open close-up
  Unmatched  // the selector fields match no form
};

/// Target entry j of a rule: element j of every list of the record.
struct UseTarget {
  int hit = 0;        // the hit flag the use sets
  int place = 0;      // the spot (zoom view, scene use) or the close-up
  std::string label;  // the label the target must stand on
  int frame = 0;      // scene use: the level-clip frame of the scene
};

struct UseRule {
  UseForm form = UseForm::None;
  int dropKind = 0;  // field 1: 1 zoom view or scene, 2 close-up
  std::vector<UseTarget> targets;
};

/// Reads a record as the matching does: its form is the first whose selector fields all hold
/// their values (a field holding a list never equals a number).
UseRule UseRule_decode(const Json& record);
/// The record of a rule of `form` with `targets`.
Json UseRule_record(UseForm form, const std::vector<UseTarget>& targets);

}  // namespace escape
