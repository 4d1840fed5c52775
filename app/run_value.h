// Values of the scenario runner's queries: how they compare and how they are written.
#pragma once

#include <string>

#include "app/run_script.h"

namespace escape::run {

/// Whether `found OP expected` holds. Numbers compare by value (3 == 3.0), lists element by
/// element; an ordering OP holds only between two numbers.
bool Value_holds(const Json& found, Op op, const Json& expected);

/// A value as the scenario writes it: JSON, with whole numbers written without a fraction.
std::string Value_format(const Json& v);

}  // namespace escape::run
