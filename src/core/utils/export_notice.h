#pragma once

#include "core/platform/downloader/file_downloader.h"
#include "kit/notices.h"

// The one notice every export ends with: green, naming the file and its folder, also when no
// program here opens that kind of file (it says so); red, with the reason, only when the file was
// not saved.
namespace export_notice {

kit::Notice of(const FileDownloader::SavedFile &file);
void show(const FileDownloader::SavedFile &file);

} // namespace export_notice
