#pragma once

#include "releve/Words.h"

#include <QStringList>
#include <cstdio>

namespace ravelune::releve {

// `ravelune-releve [--details] FILE…`: one JSON line per file on `out`; 0 when every file was
// read, 1 otherwise, 2 on a usage error. `images` reads pages without text (nullptr: refused).
// Progress goes to `err` as lines "page N/M", one per page read, flushed.
int runReleveCommand(const QStringList& arguments, PageImageReader* images, std::FILE* out,
                     std::FILE* err);

// The French reason given for a file when the process runs out of memory reading it.
QString memoryExhausted();

} // namespace ravelune::releve
