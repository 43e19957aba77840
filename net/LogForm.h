#pragma once
// The internet log: every event of the exchange as a line stamped with the date and
// the time, kept for the whole run and never trimmed. The log window (a window of
// the program) shows this text; it is told of every entry through the services.

#include <string>

namespace LogForm {

// CR LF, the date, a blank, the time, ": " and the text, for every entry; so the
// log begins with an empty line.
inline std::string InternetLogText;

// Appends an entry. A hidden window keeps collecting.
void AddLog(const std::string& text);

// Whether the log window is shown, and its caption.
bool Visible();
void SetCaption(const std::string& text);

}  // namespace LogForm
