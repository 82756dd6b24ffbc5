#pragma once

#include "releve/Words.h"

#include <QStringList>
#include <cstdio>

namespace ravelune::releve {

// `ravelune-releve [--details] FILE…`: one JSON line per file on `out`; 0 when every file was
// read, 1 otherwise, 2 on a usage error. `images` reads pages without text (nullptr: refused).
int runReleveCommand(const QStringList& arguments, PageImageReader* images, std::FILE* out,
                     std::FILE* err);

} // namespace ravelune::releve
