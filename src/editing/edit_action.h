// SPDX-License-Identifier: MIT
#pragma once

namespace mirale {

// The editing actions a press on the page can run, in the order the editor's
// "Action" list offers them (its item index).
enum class EditAction : int {
    None = -1, // nothing selected: a press does nothing
    AddVerticalLine = 0,
    AddHorizontalLine,
    AddCellVerticalLine,
    AddCellHorizontalLine,
    AddSubCellVerticalLine,
    AddSubCellHorizontalLine,
    DeleteLine,
    IdentifyLine,
};

} // namespace mirale
