#pragma once

#include <initializer_list>
#include <memory>

#include "engine/engine_variant.h"
#include "engine/modem_task.h"

class TCmdRespTask;

// The radio task for a radio type (0 none, 1 Wi-Fi, 3 other, 2 and every other value Digi).
// A variant without the Digi family has the Wi-Fi task alone.
std::unique_ptr<TModemTask> NewRadioTask(int radioType, TMedia& media,
                                         const TEngineVariant& variant = {});

// Replaces the current radio task when the type differs from its radio-type code and points
// the command tasks at the new one. Returns whether it was replaced. The Digi family reports
// code 2, so asking for 2 keeps a none or other task, which behaves the same.
bool SelectRadioTask(std::unique_ptr<TModemTask>& current, int radioType, TMedia& media,
                     std::initializer_list<TCmdRespTask*> tasks,
                     const TEngineVariant& variant = {});
