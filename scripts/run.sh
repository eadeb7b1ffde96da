#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Mirale and starts it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$here/scripts/setup.sh"
exec "$BUILD_DIR/mirale" "$@"
