#pragma once

#include <string>

#include "element/element_records.h"
#include "engine/cmd_info.h"

// The scripts of the element operations. Element lines go out as raw data with their CR LF;
// memory blocks are sensor commands; the pass-through opens with a sensor command whose
// missing answer is fine (TCmdKind::SensorTolerant). Every builder appends to the script.

// The directive the pass-through opening runs; its handler marks the pass-through open.
inline constexpr const char* kPassThroughStarted = "CMDCUSTOM PASSTHRUSTARTED";

// The directive after an update's element lines that checks its result (the task's result
// check) before the record is written.
inline constexpr const char* kResultCheck = "CMDCUSTOM CHECKRESULT";
// The replies before the reads of an adjustments update: "%%AE", "K 0" and the writes.
inline constexpr size_t kAdjustUpdateFirstRead = 13;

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
// the element has answered its mode line and the result was checked: an adjustments update
// reads back what it wrote (the reads of the adjustments retrieve), a calibration has the
// reply of its calibration line.
TCmdScript AdjustRetrieveOperationScript();
std::string AdjustUpdateOperationScript(const TAdjustParms& parms, const TSensCalibInfo& record,
                                        TCmdScript& script);
TCmdScript CalibRetrieveOperationScript();
std::string CalibrateOperationScript(const TCalibCommand& command, const TSensCalibInfo& record,
                                     TCmdScript& script);
TCmdScript InfoOperationScript();
