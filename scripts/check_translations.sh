#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a text of the program has no English: lupdate reads the sources
# into a copy of translations/mirale_en.ts, and any message left unfinished
# (new, or changed in French) or kept only as obsolete (its French changed or
# gone from the code) is named. scripts/update_translations.sh does the same
# on the real file for a developer to fill in.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$here/translations/mirale_en.ts" "$scratch/mirale_en.ts"
"$lupdate" -silent -locations none -source-language fr -target-language en "$here/src" -ts "$scratch/mirale_en.ts"
# Each message on one line, its source text and the kind of its translation.
missing=$(python3 - "$scratch/mirale_en.ts" <<'PY'
import sys, xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        tr = message.find("translation")
        kind = tr.get("type", "") if tr is not None else "missing"
        forms = [f.text for f in tr.iter("numerusform")] if tr is not None else []
        empty = tr is None or (not (tr.text or "").strip() and not any(forms)) or (forms and not all(forms))
        if kind in ("unfinished", "vanished", "obsolete", "missing") or empty:
            print(f"{name}: {kind or 'empty'}: {message.findtext('source')!r}")
PY
)
if [ -n "$missing" ]; then
    echo "$missing"
    echo "Texts without English: run scripts/update_translations.sh and translate them in translations/mirale_en.ts"
    exit 1
fi
echo "translations: every text has its English"
