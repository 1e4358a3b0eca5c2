# Sourced by what runs a test under Wine (wine-run, and the tests that drive a window with
# xdotool): a test CTest gave one of the run's desktops (its resource "desktop", named in
# CTEST_RESOURCE_GROUP_0_DESKTOP as "id:N,slots:1") runs in that desktop's Wine folder, with the
# folder's own Wine server, and on its X server. scripts/test-windows makes the desktops in
# WINE_DESKTOPS. Any other test keeps the run's WINEPREFIX and DISPLAY.
if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ]; then
  desktop=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
  desktop="$WINE_DESKTOPS/${desktop%%,*}"
  export WINEPREFIX="$desktop/wine" DISPLAY
  DISPLAY=$(<"$desktop/display")
fi
