/*
 * Stamps each event with the host's time, appends it to the kept text and hands the same entry to
 * the host.
 */
#include "net/LogForm.h"

#include "app/Host.h"

namespace LogForm {

void AddLog(const std::string& text) {
  const std::string entry = "\r\n" + Host::Get().LogTimestamp() + ": " + text;
  InternetLogText += entry;
  Host::Get().InternetLogAdded(entry);
}

bool Visible() { return Host::Get().InternetLogVisible(); }

void SetCaption(const std::string& text) { Host::Get().SetInternetLogCaption(text); }

}  // namespace LogForm
