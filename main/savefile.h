#pragma once

#include <QString>

#include <string>

// Writes text as the whole new content of the file at path (see
// WriteWholeFile): renamed over it only when every byte reached the disk; on
// failure the old file stays as it was and error says why.
bool SaveText(const QString &path, const std::string &text, QString &error);
