#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Brings translations/mirale_en.ts up to date with the sources: new French
# texts come in unfinished, texts no longer in the code go. Then write their
# English in Qt Linguist (`linguist translations/mirale_en.ts`, from Debian's
# qt6-tools-dev-tools) or in the file itself, and remove type="unfinished".
# The .ts keeps no line numbers, so that a change of code elsewhere in a file
# leaves it alone. Usage: scripts/update_translations.sh [TS_FILE]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
"$lupdate" -silent -locations none -no-obsolete -source-language fr -target-language en \
    "$here/src" -ts "${1:-$here/translations/mirale_en.ts}"
