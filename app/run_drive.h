// Driving the app as a person and the passing of time would: virtual time, pointer input at the
// centre of a clip, device keys, lifecycle and network events.
#pragma once

#include "app/run_script.h"
#include "app/run_session.h"

namespace escape::run {

/// Lets `ms` of virtual time pass, frame by frame; stops early when the app exits.
void Drive_wait(Session& session, double ms);

/// Lets time pass up to and including the next frame pass.
void Drive_frame(Session& session);

/// Carries out click, drag, press, move, release, tap, key, background, foreground and network;
/// throws Failure when the command cannot be carried out.
void Drive_input(Session& session, const Step& step);

}  // namespace escape::run
