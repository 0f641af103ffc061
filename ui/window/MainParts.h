#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "twitter_api/model/tabtype.h"

class CTabMain;
class QTabWidget;

using PageArray = std::array<CTabMain*, twitter_api::kTabTypeCount>;

// What the main window hands its helpers (the comforts, the shortcuts, the tab captions): the
// window as a widget, its tab control, its pages in kind order, and the history search as far as
// the keyboard reaches it.
struct SMainParts {
    QWidget& window;
    QTabWidget& tabs;
    const PageArray& pages;
    std::shared_ptr<bool> japanTime;  // the pages' time zone choice
    QWidget* searchPicture = nullptr;
    std::function<void()> openSearch;
    std::function<bool()> searchResultsShown;
    // The entry actions on the hit at the results' caret.
    std::function<void()> replyToHit;
    std::function<void()> toggleFavoriteOfHit;
};
