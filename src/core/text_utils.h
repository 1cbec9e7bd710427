#pragma once

#include <string>
#include <vector>

// Small text-editing helpers used by the reply decoders and the radio task.
std::string RemoveChar(const std::string& text, char c);
std::string RemoveFirst(const std::string& part, const std::string& text);
std::string PadLeft(const std::string& text, int width, char c);
std::string PadRight(const std::string& text, int width, char c);
std::string StripParentheses(const std::string& text);
// 1-based position of the last occurrence of c, 0 when none.
int LastPos(char c, const std::string& text);
// Takes the text up to the first CR LF (the whole text when there is none) out of text.
std::string PopLine(std::string& text);
// As PopLine, but leaves text unchanged and returns "" when there is no CR LF.
std::string PopLineStrict(std::string& text);
// PopLine repeatedly, adding each line to the list, until a line comes out empty.
void SplitLines(std::vector<std::string>& list, std::string text);

std::string Trim(const std::string& text);
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
bool StartsWith(const std::string& text, const std::string& prefix);
bool Contains(const std::string& text, const std::string& part);

// A text for a terminal: each control character (C0, DEL and, in UTF-8, the C1 range) shown
// as "\xHH", so that no text from a sensor or a file can move the cursor, retitle the window
// or clear the screen. Line ends (LF, CR LF) stay when keepLineEnds is set; a CR alone,
// which would write over its line, does not.
std::string EscapeControls(const std::string& utf8, bool keepLineEnds = false);
