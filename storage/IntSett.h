#pragma once
// The internet settings file intsett.ini in the program's folder: the settings
// dialog's internet boxes between runs. The dialog itself is a window of the
// program; these are its file routines, which trade the boxes' texts with it.
//
// As written the file holds ten lines (CR LF): the nickname, the FTP server, an
// empty line where the password would stand, "Proxybox", "proxyn" and " 1 " five
// times. The password is never written. A file from an older version may hold the
// password on line 3 and the FTP folder and login on lines 11 and 12; it is still
// read, and its password line is blanked on disk at once.

#include <filesystem>
#include <string>
#include <string_view>

namespace optionsform {

// The texts of the dialog's internet boxes: nickname, FTP server, password, FTP
// folder and login.
struct InternetBoxes {
  std::string IntName;
  std::string FtpSrv;
  std::string password;
  std::string IntFolder;
  std::string Loginname;
};

// MDIForm1::MainDir followed by intsett.ini.
std::filesystem::path IntSettPath();

// Writes the file from the boxes (nickname and server; never the password).
// Throws BinaryIO::FileError when the file cannot be written; an earlier file then
// stays as it was.
void WriteIntSett(const InternetBoxes& boxes);

enum class IntSettLoadResult {
  NoFile,  // there is no intsett.ini: nothing changed
  Loaded,  // the values are in the IntOpts strings and the boxes
};

// Reads the file when it exists. Values are split as comma-separated values (a
// value ends at a comma or a line end, surrounding blanks dropped, double quotes
// removed), so a nickname holding a comma reads back cut there. Values 1 to 4 go
// to InternetNickname, FtpServerName, FtpPassword and FtpProxy and the first three
// into the boxes IntName, FtpSrv and password; values 5 to 10 are dropped; values
// 11 and 12, when the file holds them, go to FtpFolder and FtpLogin and, when not
// empty, into IntFolder and Loginname.
// Throws BinaryIO::FileError when the file cannot be read, or holds fewer than ten
// values; nothing is changed then.
IntSettLoadResult IntSettLoad(InternetBoxes& boxes);
// The values of a file's text, as IntSettLoad reads them; `where` names the file
// in the error. The file's password line is left to the caller.
void IntSettFromText(std::string_view text, const std::string& where, InternetBoxes& boxes);

}  // namespace optionsform
