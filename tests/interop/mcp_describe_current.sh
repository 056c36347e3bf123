#!/usr/bin/env bash
# quv_describe after each change, from the official MCP SDK client against the running
# program: mcp_describe_current.sh <program> <this folder>
program=$1
here=$2
source "$here/running_program.sh"
mkdir -p "$work/art"
cp "$here/../formats/fixtures/v4-full.quv" "$work/art/a.quv"
cp "$here/../formats/fixtures/v4-full.quv" "$work/art/b.quv"
node "$here/mcp_describe_current.mjs" "http://127.0.0.1:$port/mcp" "$work/art"
