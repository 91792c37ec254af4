#!/usr/bin/env bash
# Installs what is missing, builds the front end and serves it as the plain web edition on
# 127.0.0.1 (port $PORT, or 4173), with the desktop's content security policy.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
npm run --silent build
exec node scripts/serve-web.mjs
