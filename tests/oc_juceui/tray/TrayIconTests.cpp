/*
 * Checks where the tray popup is placed, and how the tray icon docks, paints, opens and closes its
 * popup. Placement is tested as plain arithmetic on rectangles; the rest runs the real icon
 * against FakeSystemTray, which acts as a separate X client. Docking needs both sides to take
 * turns, so those waits go through pumpWithTray(), which serves the tray between rounds of the
 * message loop. A test makes the icon first, then docks it, and only then clicks.
 */
#include "../miniplayer/MiniPlayerFixture.h"
#include "FakeSystemTray.h"

#include <oc_juceui/tray/OVTrayIconComponentImpl.h>
#include <oc_juceui/tray/PopupController.h>

using orvane_test::FakeSystemTray;
using orvane_test::pumpFor;
using orvane_test::pumpUntil;

namespace
{
using R = juce::Rectangle<int>;

// Each channel may be off by up to 23, and alpha is ignored.
bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 24 && std::abs(a.getGreen() - b.getGreen()) < 24 &&
           std::abs(a.getBlue() - b.getBlue()) < 24;
}

/** The popup sits beside the icon: along one of its sides and over its middle, apart from it at most by
    the panel's edge between the icon and the work area. */
bool besideIcon(R popup, R icon)
{
    constexpr int panelEdge = 12;
    const bool overColumn = popup.getX() <= icon.getCentreX() && icon.getCentreX() <= popup.getRight();
    const bool overRow = popup.getY() <= icon.getCentreY() && icon.getCentreY() <= popup.getBottom();
    auto within = [](int gap) { return gap >= 0 && gap <= panelEdge; };
    // The four gaps stand for a popup above, below, left of and right of the icon. An overlap
    // gives a negative gap and fails. With the icon's top at 1000 and the popup's bottom at 516 +
    // 480 = 996, the gap is 4.
    return (overColumn && (within(icon.getY() - popup.getBottom()) || within(popup.getY() - icon.getBottom()))) ||
           (overRow && (within(icon.getX() - popup.getRight()) || within(popup.getX() - icon.getRight())));
}
} // namespace

// The icon may sit in a panel at any edge of any display; the work area is that display's desktop minus
// its panels. The popup must stay inside it and beside the icon.
TEST(TrayPopupPlacement, ThePopupGoesBesideTheIconOnTheSideWithRoomInsideThatDisplaysWorkArea)
{
    // The popup is 320 by 480, centred on the icon and then pushed into the work area. In the
    // first case the centre 1262 would put its left edge at 1102, but 1280 - 320 = 960 is the
    // limit. For the left panel 312 - 240 = 72 fits as it is.
    const struct
    {
        const char* what;
        R icon, workArea, expected;
    } cases[] = {
        {"bottom panel, icon at the right", {1250, 1000, 24, 24}, {0, 0, 1280, 996}, {960, 516, 320, 480}},
        {"top panel", {600, 2, 24, 24}, {0, 28, 1280, 996}, {452, 28, 320, 480}},
        {"left panel", {8, 300, 24, 24}, {40, 0, 1240, 1024}, {40, 72, 320, 480}},
        {"right panel near the bottom", {1250, 990, 24, 24}, {0, 0, 1240, 1024}, {920, 544, 320, 480}},
        {"second display with a bottom panel", {3170, 1054, 24, 24}, {1280, 0, 1920, 1050}, {2880, 570, 320, 480}},
        {"tray inside the work area, room below", {100, 100, 22, 22}, {0, 0, 1280, 1024}, {0, 122, 320, 480}},
        {"tray inside the work area near its bottom", {700, 900, 22, 22}, {0, 0, 1280, 1024}, {551, 420, 320, 480}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto popup = oc::PopupController::popupBounds(c.icon, c.workArea);
        EXPECT_EQ(popup, c.expected);
        // These checks do not depend on the expected rectangles, so they also catch a wrong entry
        // in the table.
        EXPECT_TRUE(c.workArea.contains(popup));
        EXPECT_TRUE(besideIcon(popup, c.icon));
        EXPECT_FALSE(popup.intersects(c.icon));
    }
}

namespace
{
// Holds the icon and the tray apart, so that a test can start, move, end and replace the tray
// while the icon lives on.
class TrayIcon : public orvane_test::MiniPlayerFixture
{
protected:
    void SetUp() override
    {
        MiniPlayerFixture::SetUp();
        ASSERT_NE(openCore(), nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, so the icon may be null. It goes before the tray,
        // and is not left to the destructor: its callback writes to dockChanges, which is declared
        // after it and so destroyed earlier.
        if (icon != nullptr)
            icon->aboutToClose();
        icon.reset();
        tray.reset();
        pumpFor(50);
        MiniPlayerFixture::TearDown();
    }
    void makeIcon()
    {
        icon = std::make_unique<oc::OVTrayIconComponentImpl>(mainWindow, *coreView);
        icon->onDockedChanged = [this](bool docked) { dockChanges.add(docked); };
    }
    /** Runs the message loop (and the tray) until the condition holds. */
    bool pumpWithTray(const std::function<bool()>& condition, int milliseconds = 5000)
    {
        // The icon's dock request stays unread until the tray is pumped, so each check of the
        // condition serves the tray first. Without a tray this is a plain wait.
        return pumpUntil(
            [&]
            {
                if (tray != nullptr)
                    tray->pump();
                return condition();
            },
            milliseconds);
    }
    void dockIn(R panel, int size = 30)
    {
        // The assignment builds the new tray before it deletes the old one, so a test that swaps
        // trays resets the old one first.
        tray = std::make_unique<FakeSystemTray>(panel, size);
        ASSERT_TRUE(pumpWithTray([&] { return icon->isDocked(); })) << "the icon docks";
    }
    // Dereferences without a check, so it may be called only once a click has opened the popup.
    oc::PopupController& popupController() { return *icon->getPopupController(); }
    R popupBounds() { return popupController().getPopup().getScreenBounds(); }
    R screen() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea; }

    juce::Component mainWindow;
    std::unique_ptr<FakeSystemTray> tray;
    std::unique_ptr<oc::OVTrayIconComponentImpl> icon;
    juce::Array<bool> dockChanges;
};
} // namespace

TEST_F(TrayIcon, DocksInATrayStartedLaterAtTheSizeTheTrayGivesAndPaintsTheLogoThere)
{
    // The icon exists before any tray does, so it can dock only by noticing the tray that starts
    // later.
    makeIcon();
    pumpFor(300);
    EXPECT_FALSE(icon->isDocked()) << "no tray runs";
    EXPECT_FALSE(oc::OVTrayIconComponent::isTrayAvailable());
    EXPECT_TRUE(icon->getIcon().getScreenBounds().isEmpty());

    dockIn({900, 980, 200, 40}, 30);
    EXPECT_TRUE(oc::OVTrayIconComponent::isTrayAvailable());
    EXPECT_EQ(icon->getIcon().getScreenBounds(),
              R(900 + FakeSystemTray::iconX, 980 + FakeSystemTray::iconY, 30, 30));
    EXPECT_EQ(dockChanges, juce::Array<bool>({true}));
    // Painting follows docking with a delay, so the middle pixel is polled, while the corners are
    // read once the logo is there.
    const auto background = juce::Colour(FakeSystemTray::background);
    // The logo's disc fills the middle; the corners show the tray's own background.
    EXPECT_TRUE(pumpWithTray([&] { return near(tray->iconPixel(15, 15), juce::Colour(0xff8a8a8a)); }, 3000))
        << tray->iconPixel(15, 15).toDisplayString(false);
    EXPECT_TRUE(near(tray->iconPixel(0, 0), background)) << tray->iconPixel(0, 0).toDisplayString(false);
    EXPECT_TRUE(near(tray->iconPixel(29, 29), background));

    icon->iconClicked(1, false);
    EXPECT_TRUE(icon->isShownOpen());
    EXPECT_TRUE(pumpWithTray([&] { return near(tray->iconPixel(15, 15), juce::Colours::white); }, 3000))
        << "white while the popup is open";
}

// The popup's place is taken at every opening: a tray that moved the icon since the last one gets the
// popup beside the icon where it is now.
TEST_F(TrayIcon, EachOpeningPutsThePopupBesideTheIconWhereItIsThen)
{
    makeIcon();
    dockIn({900, 980, 200, 40});
    icon->iconClicked(1, false);
    ASSERT_NE(icon->getPopupController(), nullptr);
    ASSERT_TRUE(popupController().hasActivePopup());
    EXPECT_TRUE(pumpUntil([&] { return popupController().getPopup().isShowing(); }));
    auto at = icon->getIcon().getScreenBounds();
    EXPECT_EQ(popupBounds().getBottom(), at.getY()) << "above an icon at the bottom of the screen";
    EXPECT_TRUE(screen().contains(popupBounds()));
    EXPECT_TRUE(besideIcon(popupBounds(), at));
    orvane_test::writeScreenshot(popupController().getPopup(), "tray-popup-light");

    icon->iconClicked(1, false);
    EXPECT_FALSE(popupController().hasActivePopup()) << "a second click closes it";
    EXPECT_FALSE(popupController().getPopup().isVisible());
    EXPECT_FALSE(icon->isShownOpen());

    // The panel's move reaches the icon's own bounds only through later events. The click has to
    // wait until they show the new place, (404, 2), or the popup would be put beside the old one.
    tray->moveTo({400, 0});
    ASSERT_TRUE(pumpWithTray([&] { return icon->getIcon().getScreenBounds().getY() == FakeSystemTray::iconY; }));
    icon->iconClicked(1, false);
    at = icon->getIcon().getScreenBounds();
    EXPECT_EQ(popupBounds().getY(), at.getBottom()) << "below an icon at the top of the screen";
    // Here there is room on both sides, so the popup stays centred: the icon's middle at 404 + 15
    // = 419 puts its left edge at 259.
    EXPECT_EQ(popupBounds().getCentreX(), at.getCentreX());
    EXPECT_TRUE(besideIcon(popupBounds(), at));
}

TEST_F(TrayIcon, EscapeClosesThePopupAndTheClickThatFollowsDoesNotOpenItAgain)
{
    makeIcon();
    dockIn({900, 980, 200, 40});
    icon->iconClicked(1, false);
    auto& popup = popupController().getPopup();
    // Showing is not enough, as the key press should meet a popup that really has the focus.
    ASSERT_TRUE(pumpUntil([&] { return popup.isShowing() && juce::Process::isForegroundProcess(); }))
        << "the popup takes the focus";
    orvane_test::PeerInput(popup).key(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(popupController().hasActivePopup()) << "Escape closes it";
    EXPECT_FALSE(icon->isShownOpen());

    icon->iconClicked(1, false);
    EXPECT_FALSE(popupController().hasActivePopup()) << "a click right after closing by itself belongs to it";
    // The pause has to outlast the span in which a click still counts as part of the closing;
    // after it, the same click opens the popup again.
    pumpFor(450);
    icon->iconClicked(1, false);
    ASSERT_TRUE(popupController().hasActivePopup());
    ASSERT_TRUE(pumpUntil([&] { return popup.isShowing() && juce::Process::isForegroundProcess(); }));
}

TEST_F(TrayIcon, ALastingFocusLossClosesThePopupButNotWhileAModalComponentIsOpen)
{
    makeIcon();
    dockIn({900, 980, 200, 40});
    icon->iconClicked(1, false);
    ASSERT_TRUE(pumpUntil([&] { return popupController().getPopup().isShowing(); }));
    juce::Component dialog; // a dialog of the mini player
    // Passing false leaves the keyboard focus where it is, so the popup can still have it and lose
    // it to the tray below.
    dialog.enterModalState(false);
    auto* peer = popupController().getPopup().getPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return peer->isFocused(); })) << "the popup has the focus";
    // The tray has its own connection, so to the application this is a loss of focus to a foreign
    // client. The popup must be seen focused before, or there would be no loss to react to.
    tray->takeFocus();
    ASSERT_TRUE(pumpUntil([&] { return !peer->isFocused(); })) << "another client has the focus";
    pumpFor(600);
    EXPECT_TRUE(popupController().hasActivePopup()) << "kept while a modal component is open";
    dialog.exitModalState(0);
    EXPECT_TRUE(pumpUntil([&] { return !popupController().hasActivePopup(); }, 2000))
        << "closed once the focus loss holds without a modal component";
    EXPECT_FALSE(icon->isShownOpen());
}

TEST_F(TrayIcon, ATrayThatEndsUndocksTheIconAndTheNextOneDocksItAgain)
{
    makeIcon();
    dockIn({900, 980, 200, 40});
    tray.reset();
    EXPECT_TRUE(pumpUntil([&] { return !icon->isDocked(); })) << "the tray ended";
    EXPECT_TRUE(icon->getIcon().getScreenBounds().isEmpty());
    // The second tray gives 22 pixels instead of 30, so the width shows that the icon took its
    // size from the new tray.
    dockIn({0, 0, 300, 26}, 22);
    EXPECT_EQ(icon->getIcon().getScreenBounds().getWidth(), 22);
    juce::StringArray seen;
    for (auto d : dockChanges)
        seen.add(d ? "docked" : "undocked");
    // The joined text pins both the order and the number of the changes, so a repeated
    // notification fails as well.
    EXPECT_EQ(seen.joinIntoString(","), "docked,undocked,docked");
}
