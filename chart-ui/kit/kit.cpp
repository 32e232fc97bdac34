/*
 * Hands theme values down the Qt Quick item tree. A Kit attached to an object links to the nearest
 * Kit above it and keeps, for each value, an optional setting of its own beside the value in
 * effect. A setter or reset changes the own setting and calls refresh, which recomputes the
 * values, emits signals for those that changed and goes on to the child Kits. The links are sought
 * again when items move, and parent_ and children_ must always change together.
 */
#include "chart-ui/kit/kit.h"

#include <QtQml/qqml.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>

#include "chart-ui/kit/kit_popup.h"
#include "chart-ui/kit/theme_values.h"

namespace pindrake::ui::kit {
namespace {

// The search starts with the object itself, so an item holds itself. With no item in the chain the
// result is null, and such a Kit finds no parent and falls back to the defaults.
QQuickItem* itemHolding(QObject* object) {
  for (QObject* o = object; o != nullptr; o = o->parent()) {
    if (auto* item = qobject_cast<QQuickItem*>(o)) return item;
  }
  return nullptr;
}

// Passing false only looks a Kit up. Creating one here would attach a Kit to each item that a
// search walks past.
Kit* existingKit(QQuickItem* item) {
  return qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(item, false));
}

// The items whose theme parent is `item`: its child items, minus popup layers shown
// inside it, plus the layer of a popup.
std::vector<QQuickItem*> themeChildren(QQuickItem* item) {
  std::vector<QQuickItem*> children;
  for (QQuickItem* child : item->childItems()) {
    // A popup's layer is the visual child of some other item, but its theme comes from the popup,
    // so it is passed over here.
    if (themeParent(child) == item) children.push_back(child);
  }
  if (auto* popup = qobject_cast<KitPopup*>(item)) children.push_back(popup->layer());
  return children;
}

// Reports true only on a real change; refresh relies on this to know which signals to emit and
// whether to go on to the children.
template <typename T>
bool assign(T& target, const T& value) {
  if (target == value) return false;
  target = value;
  return true;
}

}  // namespace

template <typename T>
bool Kit::inherit(Slot<T> Kit::*slot, const T& fallback) {
  Slot<T>& s = this->*slot;
  const Kit* p = parent_;
  // An own setting wins, then the parent's value in effect, then the fallback. Only the direct
  // parent is read, so it must be up to date before its children refresh.
  return assign(s.value, s.own ? *s.own : p != nullptr ? (p->*slot).value : fallback);
}

QQuickItem* themeParent(QQuickItem* item) {
  if (auto* layer = qobject_cast<KitPopupLayer*>(item)) return layer->popup();
  return item->parentItem();
}

Kit::Kit(QObject* object) : QObject(object), item_(itemHolding(object)) {
  const ThemeValues& d = defaultTheme();
  look_.value = d.look;
  colors_.value = d.colors;
  type_.value = d.type;
  // The default theme must carry a palette, since it is dereferenced here and in refresh.
  macPalette_.value = *d.palette;
  scheme_.value = d.scheme;
  typography_.value = d.typography;
  textStyle_.value = d.typography.bodyLarge;
  contentColor_.value = QColor(0, 0, 0);
  if (item_ != nullptr) {
    connect(item_, &QQuickItem::windowChanged, this, &Kit::updateHairline);
    updateHairline();
  }
  // The parent comes first, so that the descendants adopted next take over values that are already
  // inherited.
  setParentKit(findParent());
  if (item_ != nullptr) adoptDescendants(item_);
}

Kit::~Kit() {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  // The items below are usually being destroyed with this one; those that are not find
  // their new parent once the tree has settled.
  for (const QPointer<Kit>& child : children_) {
    // Qt drops a queued call whose receiver has been deleted in the meantime, so children that die
    // with this Kit are never reattached.
    if (child != nullptr) QMetaObject::invokeMethod(child, "reattach", Qt::QueuedConnection);
  }
}

// The new Kit is a QObject child of the object it is attached to and is deleted with it.
Kit* Kit::qmlAttachedProperties(QObject* object) { return new Kit(object); }

Kit* Kit::of(QObject* object, bool create) {
  return qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(object, create));
}

double Kit::hairlineAt(double devicePixelRatio) {
  // The size of one device pixel in item units: a ratio of 2 gives 0.5. A ratio of zero or less
  // gives 1.
  return devicePixelRatio > 0 ? 1.0 / devicePixelRatio : 1.0;
}

Kit* Kit::findParent() const {
  if (item_ == nullptr) return nullptr;
  // An object that is not itself an item inherits from the item that holds it.
  if (item_ != parent()) {
    if (Kit* k = existingKit(item_)) return k;
  }
  for (QQuickItem* i = themeParent(item_); i != nullptr; i = themeParent(i)) {
    if (Kit* k = existingKit(i)) return k;
  }
  return nullptr;
}

void Kit::setParentKit(Kit* parent) {
  if (parent != parent_) {
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.emplace_back(this);
  }
  // These two run even when the parent stays the same, because the item may have moved to other
  // containers below that same Kit, and those now need watching.
  watchAncestors();
  refresh();
}

void Kit::reattach() { setParentKit(findParent()); }

// Objects below this one that inherited from further up now inherit from this one.
void Kit::adoptDescendants(QQuickItem* item) {
  // The walk stops at the first Kit on each branch, since whatever lies deeper already inherits
  // through that one.
  for (QQuickItem* child : themeChildren(item)) {
    if (Kit* k = existingKit(child)) {
      if (k != this && k->parent_ != this) k->setParentKit(this);
    } else {
      adoptDescendants(child);
    }
  }
}

// A move of this item, or of any item between it and its parent's item, may change the
// parent.
void Kit::watchAncestors() {
  // The old connections go first; otherwise a container the item has left would still trigger a
  // search.
  for (const QMetaObject::Connection& c : watches_) disconnect(c);
  watches_.clear();
  QQuickItem* stop = parent_ != nullptr ? parent_->item_.data() : nullptr;
  // The parent's item is left out: its moves are watched by its own Kit, which passes any change
  // down through refresh.
  for (QQuickItem* i = item_; i != nullptr && i != stop; i = themeParent(i)) {
    watches_.push_back(connect(i, &QQuickItem::parentChanged, this, &Kit::onItemParentChanged));
  }
}

void Kit::onItemParentChanged() {
  // An item loses its parent mostly while the tree is being destroyed: find the new
  // parent once that is over.
  if (item_ != nullptr && themeParent(item_) == nullptr && parent_ != nullptr) {
    QMetaObject::invokeMethod(this, "reattach", Qt::QueuedConnection);
    return;
  }
  reattach();
}

void Kit::refresh() {
  const ThemeValues& d = defaultTheme();
  // Each result is stored first instead of being joined with ||, which would stop at the first
  // change and leave later values stale. It also means all eight values are current before the
  // first signal is emitted.
  const bool look = inherit(&Kit::look_, d.look);
  const bool colors = inherit(&Kit::colors_, d.colors);
  const bool type = inherit(&Kit::type_, d.type);
  const bool macPalette = inherit(&Kit::macPalette_, *d.palette);
  const bool scheme = inherit(&Kit::scheme_, d.scheme);
  const bool typography = inherit(&Kit::typography_, d.typography);
  const bool textStyle = inherit(&Kit::textStyle_, d.typography.bodyLarge);
  const bool contentColor = inherit(&Kit::contentColor_, QColor(0, 0, 0));
  if (!(look || colors || type || macPalette || scheme || typography || textStyle ||
        contentColor)) {
    // With nothing changed the children's input is the same too, so the whole subtree is skipped.
    return;
  }
  if (look) emit lookChanged();
  if (colors) emit colorsChanged();
  if (type) emit typeChanged();
  if (macPalette) emit macPaletteChanged();
  if (scheme) emit schemeChanged();
  if (typography) emit typographyChanged();
  if (textStyle) emit textStyleChanged();
  if (contentColor) emit contentColorChanged();
  // Works on a copy because handlers run by a child's refresh may add or remove Kits; one deleted
  // meanwhile shows up as a null pointer.
  const std::vector<QPointer<Kit>> children = children_;
  for (const QPointer<Kit>& child : children) {
    if (child != nullptr) child->refresh();
  }
}

void Kit::updateHairline() {
  QQuickWindow* window = item_ != nullptr ? item_->window() : nullptr;
  const double h = hairlineAt(window != nullptr ? window->effectiveDevicePixelRatio() : 1.0);
  if (assign(hairline_, h)) emit hairlineChanged();
}

void Kit::provideTheme(const ThemeValues& values) {
  look_.own = values.look;
  colors_.own = values.colors;
  type_.own = values.type;
  macPalette_.own = values.palette;
  scheme_.own = values.scheme;
  typography_.own = values.typography;
  // The content color is not part of the theme and keeps its own or inherited value. A single
  // refresh at the end lets listeners see the new theme as a whole.
  textStyle_.own = values.typography.bodyLarge;
  refresh();
}

// An own setting cuts the value off from the parent even when both are equal: no signal is sent
// then, but later changes above no longer arrive until the matching reset.
void Kit::setLook(KitLook::Value v) { look_.own = v; refresh(); }
void Kit::setColors(const KitColors& v) { colors_.own = v; refresh(); }
void Kit::setType(const KitType& v) { type_.own = v; refresh(); }
void Kit::setMacPalette(const MacPalette& v) { macPalette_.own = v; refresh(); }
void Kit::setScheme(const MaterialScheme& v) { scheme_.own = v; refresh(); }
void Kit::setTypography(const MaterialTypography& v) { typography_.own = v; refresh(); }
void Kit::setTextStyle(const KitTextStyle& v) { textStyle_.own = v; refresh(); }
void Kit::setContentColor(const QColor& v) { contentColor_.own = v; refresh(); }
void Kit::resetLook() { look_.own.reset(); refresh(); }
void Kit::resetColors() { colors_.own.reset(); refresh(); }
void Kit::resetType() { type_.own.reset(); refresh(); }
void Kit::resetMacPalette() { macPalette_.own.reset(); refresh(); }
void Kit::resetScheme() { scheme_.own.reset(); refresh(); }
void Kit::resetTypography() { typography_.own.reset(); refresh(); }
void Kit::resetTextStyle() { textStyle_.own.reset(); refresh(); }
void Kit::resetContentColor() { contentColor_.own.reset(); refresh(); }

}  // namespace pindrake::ui::kit
