#pragma once

#include <QImage>

namespace ravelune::releve::ocr {

// Dotted leaders ("Date de naissance ........ 30/06/1953") erased from a page: the recogniser
// takes a line of them for a picture and drops the label and the value with it. A run of at least
// eight dots, each much smaller than a letter, close and evenly along one line, is a leader; a full
// stop or a speck alone is left. `grey` and `binary` are the same page; both are cleaned. Returns
// how many dots were erased.
int eraseLeaders(QImage& grey, QImage& binary);

} // namespace ravelune::releve::ocr
