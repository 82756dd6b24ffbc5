/*
 * Maps the current theme's tokens onto the named colours that the strip's painting uses.
 */
#include "ui/timeline/FrisePalette.h"

#include "ui/appearance/Tokens.h"

namespace ravelune::ui {

// The values are matched to the struct's fields by position alone, so this list must follow the
// declaration order. Swapping two colours would still compile and only show on screen.
FrisePalette FrisePalette::of(const TokenSet& tokens) {
    return {tokens[Token::TimelineTrack],
            tokens[Token::TimelineTick],
            tokens[Token::TimelineYearTick],
            tokens[Token::TimelineYear],
            tokens[Token::TimelineDateLink],
            tokens[Token::TimelineDate],
            tokens[Token::TimelineDue],
            tokens[Token::TimelineDueLink],
            tokens[Token::TimelineLabelLink],
            tokens[Token::TimelineLabel],
            tokens[Token::TimelineDotFill],
            tokens[Token::TimelineDotBorder],
            tokens[Token::TimelineHalo],
            tokens[Token::TimelineWindowStart],
            tokens[Token::Accent],
            tokens[Token::Green],
            tokens[Token::Amber],
            tokens[Token::Red],
            tokens.isDark()};
}

} // namespace ravelune::ui
