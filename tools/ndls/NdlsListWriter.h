// Writer of the download library's file list (platform/ndls/NdlsFileList.h): a server folder
// becomes the list a client folder's stand-in library serves it from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ndls/NdlsFileList.h"

namespace ndls {

std::vector<uint8_t> EncodeFileList(const FileList& list);

// Adds one file; its size and MD5 are taken from the bytes. False for an unsafe or repeated
// name or a name longer than kMaxNameBytes.
bool AddListFile(FileList& list, const std::string& name, const std::string& package,
                 const std::vector<uint8_t>& bytes);

// Every regular file below the folder (disk names in UTF-8, listed in GBK with `\`), in sorted
// order; a file's package is its first folder ("base" for files at the top).
bool ListServerFolder(const std::string& folder, FileList& out, std::string& error);

// Writes "<client>/ndls/ndlsdownload/ndlsfilelist.dat" and "<client>/ndls/NDLSFileList.ini".
bool WriteClientFiles(const FileList& list, const std::string& clientFolder, std::string& error);

}  // namespace ndls
