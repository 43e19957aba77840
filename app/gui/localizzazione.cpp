/*
 * Replaces the numbers that stand for texts in a window's widgets with strings looked up in the
 * core's localizzazione. LocalizeForm walks all descendants and picks a rule by widget type; where
 * a lookup finds nothing, the old text stays. Numbers in properties or header data survive the
 * replacement, while those written directly in menu texts and tips are overwritten.
 */
#include "app/gui/localizzazione.h"

#include "app/localizzazione.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

namespace gui {

namespace {

std::optional<QString> Numbered(const QString& numberText) {
  auto text = localizzazione::TextNumbered(numberText.toStdString());
  if (!text) return std::nullopt;
  return QString::fromStdString(*text);
}

// A text without a leading number, or with one of zero or less, gives no result.
std::optional<QString> Leading(const QString& text) {
  auto n = localizzazione::LeadingNumber(text.toStdString());
  if (!n || *n <= 0) return std::nullopt;
  auto found = localizzazione::LoadResString(*n);
  if (!found) return std::nullopt;
  return QString::fromStdString(*found);
}

QString Tag(const QObject* o) { return o->property(TagProperty).toString(); }

// Any other control: the leading number of its Tag gives its caption (when it has
// a non-empty one) or else its tip; then a tip that is a number is replaced.
void LocalizeOther(QWidget* w) {
  if (auto text = Leading(Tag(w))) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (!b->text().isEmpty()) b->setText(*text);
      else b->setToolTip(*text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (!g->title().isEmpty()) g->setTitle(*text);
      else g->setToolTip(*text);
    }
  }
  if (auto tip = Leading(w->toolTip())) w->setToolTip(*tip);
}

void LocalizeTabs(QTabWidget* tabs) {
  const QStringList tags = tabs->property(TabTagsProperty).toStringList();
  for (int i = 0; i < tabs->count(); ++i) {
    // The tag list may be shorter than the number of tabs; the tabs beyond it keep their text.
    if (i < tags.size())
      if (auto text = Numbered(tags[i])) tabs->setTabText(i, *text);
    if (auto tip = Numbered(tabs->tabToolTip(i))) tabs->setTabToolTip(i, *tip);
  }
}

void LocalizeToolBar(QToolBar* bar) {
  for (QAction* a : bar->actions())
    if (auto tip = Numbered(a->toolTip())) a->setToolTip(*tip);
}

void LocalizeHeaders(QTreeWidget* list) {
  QTreeWidgetItem* header = list->headerItem();
  // The number is kept under UserRole, apart from the shown text, so setText does not destroy it.
  for (int c = 0; header && c < header->columnCount(); ++c)
    if (auto text = Numbered(header->data(c, Qt::UserRole).toString())) header->setText(c, *text);
}

}  // namespace

void LocalizeForm(QWidget* window) {
  if (!window) return;
  if (auto title = Numbered(Tag(window))) window->setWindowTitle(*title);

  // The search is recursive, so widgets in nested containers are reached too.
  for (QObject* o : window->findChildren<QObject*>()) {
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      if (auto title = Numbered(menu->title())) menu->setTitle(*title);
      for (QAction* a : menu->actions())
        if (auto text = Numbered(a->text())) a->setText(*text);
      // A menu is also a QWidget and would otherwise go on to the rules for widgets.
      continue;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (auto text = Numbered(Tag(label))) label->setText(*text);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      LocalizeTabs(tabs);
    } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
      LocalizeToolBar(bar);
    } else if (auto* list = qobject_cast<QTreeWidget*>(w)) {
      // A QTabBar is left out, since the texts and tips of a tab widget's tabs are set through
      // LocalizeTabs.
      LocalizeHeaders(list);
    } else if (qobject_cast<QTabBar*>(w) == nullptr) {
      LocalizeOther(w);
    }
  }
}

}  // namespace gui
