// SPDX-License-Identifier: MIT
#pragma once

namespace mirale {

// While one of these lives, the memory of cell bitmaps that are released is
// kept for the next ones instead of going back to the system (a batch that
// drops each cell once it is drawn then needs far less fresh memory).
// Everything kept is given back when the last one ends. Used by batch
// rendering; the editor never opens such a scope.
class BitmapReuse
{
public:
    BitmapReuse();
    ~BitmapReuse();
    BitmapReuse(const BitmapReuse &) = delete;
    BitmapReuse &operator=(const BitmapReuse &) = delete;
};

} // namespace mirale
