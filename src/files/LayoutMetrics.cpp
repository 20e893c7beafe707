/*
 * Picks one of two constant sets of layout measures by screen size. Callers pass the result of
 * isBigScreen to the other two functions, and the returned reference stays valid for the whole run
 * because both tables are static constants.
 */
#include "files/LayoutMetrics.h"

namespace lexora {
namespace {

constexpr LayoutMetrics kBig{
    .ProgressPanelHeight = 106, .ProgressPanelInset = 8, .ProgressButtonWidth = 17,
    .ProgressContentHeight = 80, .ProgressTextInset = 80, .CornerRadius = 7,
    .ProgressBottomGap = 10, .PopupHeight = 106, .PopupSideMargin = 8, .PopupEdgeWidth = 17,
    .PopupIconHeight = 80, .PopupIconWidth = 80, .PopupBottomGap = 10, .LoginGapA = 10,
    .LoginGapB = 10, .LoginRowGap = 4, .LoginFooter = 12, .LoginMargin = 10,
    .DetailViewFooter = 12, .DetailViewMargin = 10, .ScrollIndicatorWidth = 16,
    .ScrollIndicatorSize = 8, .WordRowHeight = 40, .WordRowInset = 24, .WordMeaningGap = 24};

// Not simply half of the big set: the word row inset and meaning gap stay at 24, and the corner
// radius goes from 7 to 2.
constexpr LayoutMetrics kSmall{
    .ProgressPanelHeight = 53, .ProgressPanelInset = 4, .ProgressButtonWidth = 9,
    .ProgressContentHeight = 53, .ProgressTextInset = 36, .CornerRadius = 2,
    .ProgressBottomGap = 5, .PopupHeight = 53, .PopupSideMargin = 4, .PopupEdgeWidth = 9,
    .PopupIconHeight = 53, .PopupIconWidth = 36, .PopupBottomGap = 5, .LoginGapA = 5,
    .LoginGapB = 5, .LoginRowGap = 2, .LoginFooter = 6, .LoginMargin = 5,
    .DetailViewFooter = 6, .DetailViewMargin = 5, .ScrollIndicatorWidth = 8,
    .ScrollIndicatorSize = 4, .WordRowHeight = 20, .WordRowInset = 24, .WordMeaningGap = 24};

}  // namespace

// Both sides must exceed 320, so 320 by 480 counts as small and 480 by 640 as big.
bool isBigScreen(int screenWidth, int screenHeight) { return screenWidth > 320 && screenHeight > 320; }

int spacingFor(bool bigScreen) { return bigScreen ? 9 : 5; }

const LayoutMetrics& layoutMetricsFor(bool bigScreen) { return bigScreen ? kBig : kSmall; }

}  // namespace lexora
