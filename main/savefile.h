#pragma once

#include <QString>

#include <string>

// Writes text to a temporary file beside path and renames it over path only
// when every byte reached the disk; on failure the old file stays as it was
// and error says why.
bool SaveText(const QString &path, const std::string &text, QString &error);
