/*
 * Translates use rules between their positional JSON record and UseRule, with one layout table
 * steering both directions. Decoding tests the selector fields to find the form and then zips the
 * parallel lists into targets; encoding fills the same field numbers from the targets.
 */
#include "engine/use_rule.h"

#include <algorithm>
#include <map>

namespace escape {
namespace {

// The record forms, in table order: the selector fields and where each parallel list lies.
struct FormLayout {
  UseForm form;
  std::vector<std::pair<int, int>> selectors;  // field number, value (field 1 is the drop kind)
  int hits, places, labels, frames;            // field numbers of the lists; 0 = none
};

// No record can match two of these forms: the first two differ in field 4, and the third needs 2
// in field 1.
const std::vector<FormLayout>& layouts() {
  static const std::vector<FormLayout> all = {
      {UseForm::ZoomView, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, 5, 6, 7, 0},
      {UseForm::Scene, {{1, 1}, {2, 1}, {3, 1}, {4, 2}}, 5, 6, 7, 8},
      {UseForm::CloseUp, {{1, 2}, {2, 1}, {3, 1}}, 4, 5, 6, 0},
  };
  return all;
}

// A missing field, a list or a non-integer number such as 1.0 counts as no match.
bool holds(const Json& record, int field, int value) {
  if (field >= static_cast<int>(record.size())) return false;
  const Json& v = record[field];
  return v.is_number_integer() && v.get<long long>() == value;
}

const Json* list(const Json& record, int field) {
  if (field <= 0 || field >= static_cast<int>(record.size()) || !record[field].is_array())
    return nullptr;
  return &record[field];
}

int intAt(const Json* l, size_t j) {
  return l && j < l->size() && (*l)[j].is_number_integer() ? (*l)[j].get<int>() : 0;
}

}  // namespace

UseRule UseRule_decode(const Json& record) {
  UseRule rule;
  if (!record.is_array() || record.size() <= 1) return rule;
  rule.form = UseForm::Unmatched;
  if (record[1].is_number_integer()) rule.dropKind = record[1].get<int>();
  for (const FormLayout& f : layouts()) {
    // For ["", 1, 1, 1, 2, ["", 7], ["", 3], ["", "a2"], ["", 4]], field 4 rules out ZoomView and
    // Scene matches, giving one target with hit 7, place 3, label "a2" and frame 4.
    if (!std::all_of(f.selectors.begin(), f.selectors.end(),
                     [&](const auto& s) { return holds(record, s.first, s.second); }))
      continue;
    rule.form = f.form;
    const Json* hits = list(record, f.hits);
    const Json* places = list(record, f.places);
    const Json* labels = list(record, f.labels);
    const Json* frames = list(record, f.frames);
    size_t count = hits ? hits->size() : 0;
    // The hits list alone sets the number of targets, starting after its placeholder; entries
    // absent from the other lists become 0 or an empty label.
    for (size_t j = 1; j < count; ++j) {
      UseTarget t;
      t.hit = intAt(hits, j);
      t.place = intAt(places, j);
      if (labels && j < labels->size() && (*labels)[j].is_string())
        t.label = (*labels)[j].get<std::string>();
      t.frame = intAt(frames, j);
      rule.targets.push_back(std::move(t));
    }
    break;
  }
  return rule;
}

Json UseRule_record(UseForm form, const std::vector<UseTarget>& targets) {
  Json record = Json::array({""});
  const FormLayout* layout = nullptr;
  for (const FormLayout& f : layouts())
    if (f.form == form) layout = &f;
  if (!layout) return record;
  std::map<int, Json> fields;
  for (const auto& [field, value] : layout->selectors) fields[field] = value;
  Json hits = Json::array({""}), places = hits, labels = hits, frames = hits;
  for (const UseTarget& t : targets) {
    hits.push_back(t.hit);
    places.push_back(t.place);
    labels.push_back(t.label);
    frames.push_back(t.frame);
  }
  fields[layout->hits] = hits;
  fields[layout->places] = places;
  fields[layout->labels] = labels;
  if (layout->frames) fields[layout->frames] = frames;
  // The map yields its keys in ascending order, so each value lands at its own field number only
  // while a layout's fields run from 1 without a gap.
  for (const auto& [field, value] : fields) record.push_back(value);
  return record;
}

}  // namespace escape
