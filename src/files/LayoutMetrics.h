// The screen's size class and the table of pixel sizes that the pages and
// overlays read. Chosen once at start-up from the screen size.
#pragma once

namespace lexora {

struct LayoutMetrics {
  int ProgressPanelHeight;
  int ProgressPanelInset;
  int ProgressButtonWidth;
  int ProgressContentHeight;
  int ProgressTextInset;
  int CornerRadius;
  int ProgressBottomGap;
  int PopupHeight;
  int PopupSideMargin;
  int PopupEdgeWidth;
  int PopupIconHeight;
  int PopupIconWidth;
  int PopupBottomGap;
  int LoginGapA;
  int LoginGapB;
  int LoginRowGap;
  int LoginFooter;
  int LoginMargin;
  int DetailViewFooter;
  int DetailViewMargin;
  int ScrollIndicatorWidth;
  int ScrollIndicatorSize;
  int WordRowHeight;
  int WordRowInset;
  int WordMeaningGap;
};

// A big screen has both sides strictly above 320 pixels.
bool isBigScreen(int screenWidth, int screenHeight);

// 9 pixels on a big screen, 5 on a small one.
int spacingFor(bool bigScreen);

// The column of the table that the size class selects.
const LayoutMetrics& layoutMetricsFor(bool bigScreen);

}  // namespace lexora
