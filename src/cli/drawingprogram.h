#pragma once

// velmora-cli-draw, the program beside velmora-cli that runs the drawing commands: velmora-cli
// replaces itself with it (same arguments, same standard streams and limits), so the user still
// calls the one command and gets its output and exit code. Returns only when it could not be
// started, after saying why, with kCliFailed.
int RunDrawingProgram(char* argv[]);
