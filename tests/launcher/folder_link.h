// Folder links for the launcher's tests: a Unix symbolic link, which Wine shows as
// a folder with the reparse-point attribute.
#pragma once

#include <string>

// Makes link point at the folder target; true once Wine shows link as a folder link.
bool MakeFolderLink(const std::string& target, const std::string& link);
