#!/usr/bin/env bash
# Plays the game as test_play.sh does, to a win with the on-screen keyboard and then to a loss,
# with both categories saved as UTF-8 without a byte-order mark and with LF line ends, as gedit,
# Kate and nano save them, and the index saved as UTF-8 with its mark.
# Usage: bash tests/e2e/test_play_utf8.sh <path-of-built-quellmar>
E2E_NAME=test_play_utf8 E2E_TEXT_ENCODING=UTF-8 exec bash "$(dirname "${BASH_SOURCE[0]}")/test_play.sh" "$@"
