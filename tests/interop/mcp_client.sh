#!/usr/bin/env bash
# The official MCP SDK client against the running program: mcp_client.sh <program> <this folder>
program=$1
here=$2
source "$here/running_program.sh"
mkdir -p "$work/art"
cp "$here/../formats/fixtures/v6-parts.quv" "$work/art/art.quv"
node "$here/mcp_client.mjs" "http://127.0.0.1:$port/mcp" "$work/art"
