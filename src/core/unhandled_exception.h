#pragma once

#include <exception>
#include <functional>
#include <string>

// Where an exception that nothing else handled goes: one line in the program's ".err"
// file (installed by TApp); the program then goes on.
using UnhandledExceptionSink =
    std::function<void(const std::string& className, const std::string& message)>;
void SetUnhandledExceptionSink(UnhandledExceptionSink sink);

// Hands an exception caught elsewhere (on a worker thread) to the sink; call it on the
// main thread.
void ReportUnhandledException(const std::string& className, const std::string& message);

// Runs the action; any exception leaving it is handed to the sink. Returns false when one did.
bool GuardUnhandled(const std::function<void()>& action);

// The readable class name of an exception object.
std::string ExceptionClassName(const std::exception& e);
