#pragma once

#include <stdexcept>

// Raised by conversions of outside text (hexadecimal, numbers) that do not parse.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
