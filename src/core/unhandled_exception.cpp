/*
 * Keeps one process-wide sink for exceptions nothing handled, and feeds both guarded calls and
 * reports from elsewhere into it; with no sink set, a report is dropped.
 */
#include "core/unhandled_exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {
// A function-local static is built on first use, so the sink is there even when called during
// another static's setup.
UnhandledExceptionSink& Sink() {
    static UnhandledExceptionSink sink;
    return sink;
}

void Report(const std::string& className, const std::string& message) {
    if (Sink()) {
        Sink()(className, message);
    }
}
}  // namespace

void SetUnhandledExceptionSink(UnhandledExceptionSink sink) {
    Sink() = std::move(sink);
}

void ReportUnhandledException(const std::string& className, const std::string& message) {
    Report(className, message);
}

std::string ExceptionClassName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, so the result is freed with std::free; when it fails
    // (status not 0) the raw mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

bool GuardUnhandled(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        Report(ExceptionClassName(e), e.what());
    } catch (...) {
        Report("unknown exception", "");
    }
    return false;
}
