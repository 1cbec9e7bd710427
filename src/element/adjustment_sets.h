#pragma once

#include <string>
#include <vector>

#include "element/element_records.h"

class TIniFile;

// Named sets of the element's adjustments kept on the PC ("Adjustments.INI"): one section
// per set. Every write goes to the file at once and whole (the INI layer's temporary file
// renamed over the old one, readable by its owner only).
//
// Decimal numbers (the two intervals) are written with a point whatever the user's locale,
// so a file reads the same on any machine; a value written in the file's locale (a decimal
// comma) still reads.
class TAdjustmentSets {
  public:
    explicit TAdjustmentSets(TIniFile& file) : file_(file) {}

    // The set names in file order.
    std::vector<std::string> Names();
    // A set into the record; keys missing from the section take their defaults. The clip
    // value is not kept in sets and stays as it was. False when there is no such set.
    bool Load(const std::string& name, TAdjustParms& parms);
    // Every key of the set in one write. Returns an error text: why the name cannot be a
    // set name, or that the file could not be written.
    std::string Save(const std::string& name, const TAdjustParms& parms);
    // False when the file could not be written.
    bool Delete(const std::string& name);

  private:
    double ReadDecimal(const std::string& name, const char* key);

    TIniFile& file_;
};
