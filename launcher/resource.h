// Resource numbers of the launcher.
#pragma once

#define IDR_MAINFRAME 200
#define IDR_PACKAGE_ZIP 201
#define IDS_EXTRACT_TO_TEMP 202
#define IDS_CLEAN_PACKAGE 203
#define IDS_PACKAGE_FOLDER 204
#define IDS_TOOL_PROGRAM 205
#define IDS_TOOL_ARGUMENTS 206
