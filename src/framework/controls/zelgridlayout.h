#pragma once

#include "zelcolumn.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

/// The grid's layout file: its columns with every stored property, as UTF-8 text of "Key=Value" lines, one
/// "[Column]" block per column in the order shown. Values escape backslash, line feed and carriage return.
namespace ZelGridLayout {

QByteArray write(const std::vector<const TZelColumn *> &columns);

/// The columns the text describes, made for grid; nothing when the text is not such a file.
std::optional<std::vector<std::unique_ptr<TZelColumn>>> read(const QByteArray &text, TZelDBGrid *grid);

} // namespace ZelGridLayout
