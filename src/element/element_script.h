#pragma once

#include <string>

#include "element/element_records.h"
#include "engine/cmd_info.h"

// The scripts of the element operations. Element lines go out as raw data with their CR LF;
// memory blocks are sensor commands; the pass-through opens with a sensor command whose
// missing answer is fine (TCmdKind::SensorTolerant). Every builder appends to the script.

// The directive the pass-through opening runs; its handler marks the pass-through open.
inline constexpr const char* kPassThroughStarted = "CMDCUSTOM PASSTHRUSTARTED";

// The directive after a calibration's lines that checks its result before the calibration
// record is written; the method's number follows it.
inline constexpr const char* kCalibrationCheck = "CMDCUSTOM CALIBRATIONCHECK";
bool IsCalibrationCheck(const std::string& text);
// The calibration request the check directive stands for (its method).
TCalibCommand CalibrationCheckCommand(const std::string& text);

// An element line as sent: the text and CR LF.
std::string ElementLine(const std::string& text);

void BuildReadingsScript(TCmdScript& script);
void BuildAdjustRetrieveScript(TCmdScript& script);
void BuildAdjustUpdateScript(const TAdjustParms& parms, TCmdScript& script);
void BuildCalibRetrieveScript(TCmdScript& script);
void BuildCalibrateScript(const TCalibCommand& command, TCmdScript& script);
void BuildInfoScript(TCmdScript& script);
// The final "!2MODEM": closes the pass-through and gives the line back to the radio.
void AppendToModem(TCmdScript& script);

// The memory block reads of a record type, in block order.
void BuildMemoryReadScript(int recordType, TCmdScript& script);
// The memory writes of a record: its four packets, or the first block erased when the
// record is not valid. Returns "CalibSet not supported" for another type (nothing added),
// or a packet error.
std::string BuildCalibRecordWrite(int recordType, const TSensCalibInfo& info, TCmdScript& script);

// The first memory block of a record type (11 or 15).
int FirstRecordBlock(int recordType);
// "%%EF00" / "%%EE00" + block as two upper-case hexadecimal digits.
std::string MemoryReadCommand(int block);
std::string MemoryWriteCommand(int block, const std::string& packetHex);

// Whole scripts as the operations assemble them. The updates write their record only after
// the element has answered its mode line and, for a calibration, the result was checked.
TCmdScript AdjustRetrieveOperationScript();
std::string AdjustUpdateOperationScript(const TAdjustParms& parms, const TSensCalibInfo& record,
                                        TCmdScript& script);
TCmdScript CalibRetrieveOperationScript();
std::string CalibrateOperationScript(const TCalibCommand& command, const TSensCalibInfo& record,
                                     TCmdScript& script);
TCmdScript InfoOperationScript();
