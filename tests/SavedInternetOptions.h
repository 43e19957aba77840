/*
 * Copies six shared IntOpts strings on construction and writes them back on destruction, so
 * changes made within its scope don't outlast it.
 */
#pragma once

#include "net/IntOpts.h"

#include <array>
#include <string>

// The internet option strings, put back as they were when the object goes.
class SavedInternetOptions {
 public:
  SavedInternetOptions()
      : saved_{IntOpts::InternetNickname, IntOpts::FtpServerName, IntOpts::FtpPassword,
               IntOpts::FtpProxy,         IntOpts::FtpFolder,     IntOpts::FtpLogin} {}
  ~SavedInternetOptions() {
    IntOpts::InternetNickname = saved_[0];
    IntOpts::FtpServerName = saved_[1];
    IntOpts::FtpPassword = saved_[2];
    IntOpts::FtpProxy = saved_[3];
    IntOpts::FtpFolder = saved_[4];
    IntOpts::FtpLogin = saved_[5];
  }
  // A copy would write the strings back a second time.
  SavedInternetOptions(const SavedInternetOptions&) = delete;
  SavedInternetOptions& operator=(const SavedInternetOptions&) = delete;

 private:
  // Matched by position alone: the constructor's order must agree with the destructor's indices.
  std::array<std::string, 6> saved_;
};
