// Unpacking the package archive with minizip below a target folder.
#pragma once

#include <cstdint>

#include "framework/afx_string.h"

typedef void* unzFile;

// 1 when the archive was opened and the target folder entered, else 0.
int ExtractPackageZip(CString archivePath, CString targetFolder);
int ExtractZipToDirectory(const char* archivePath, const char* targetFolder);
// 0 to go on with the next entry, else the code that ends the walk.
int ExtractCurrentEntry(unzFile archive);
void CreateDirectoryPath(const char* folder);
void SetFileTimeFromDosDate(const char* fileName, uint32_t dosDate);

// The entry name is absolute or climbs out of the target folder.
bool IsUnsafeEntryName(const char* name);
