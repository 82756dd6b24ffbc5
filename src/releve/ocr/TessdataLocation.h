#pragma once

#include <QString>

namespace ravelune::releve::ocr {

// Where the recogniser's French data is found: the folder TESSDATA_PREFIX names (or its tessdata
// subfolder, as tesseract itself accepts both), else Debian's folders. Empty when no folder holds
// fra.traineddata.
QString findFrenchTessdata();

// The French reason given when the French data is missing.
QString missingFrenchDataMessage();

} // namespace ravelune::releve::ocr
