#!/usr/bin/env bash
# Runs the assistant engine's unit tests in two more time zones: one without
# daylight saving and one with it, since local midnight, noon and calendar-day
# steps behave differently across a clock change.
set -euo pipefail
cd "$(dirname "$0")/.."
for zone in Asia/Riyadh Europe/London; do
  echo "== assistant engine tests in TZ=$zone"
  TZ="$zone" npx vitest run --config vitest.config.ts ui/assistant/engine
done
