# The product's facts the build needs, read from the same configuration the game reads at start-up:
#   GAME_NAME        the game's name ("Vorlana"), shown by launchers
#   GAME_PACKAGE_ID  its reverse-domain identifier: the launcher entry's, icons' and metadata's name
#   GAME_PROGRAM     the installed program's and package's name: the name in lower case
#   GAME_DEVELOPER   the studio
# and GAME_SUPPORT_EMAIL for the package's maintainer line.
set(GAME_PRODUCT_FILE ${CMAKE_SOURCE_DIR}/assets/config/product.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAME_PRODUCT_FILE})
file(READ ${GAME_PRODUCT_FILE} product_json)
string(JSON GAME_NAME GET "${product_json}" product name)
string(JSON GAME_PACKAGE_ID GET "${product_json}" product packageId)
string(JSON GAME_SUPPORT_EMAIL GET "${product_json}" product supportEmail)
string(JSON GAME_DEVELOPER GET "${product_json}" product developer)
string(TOLOWER "${GAME_NAME}" GAME_PROGRAM)
if(NOT GAME_PROGRAM MATCHES "^[a-z0-9][a-z0-9+.-]+$")
  message(FATAL_ERROR "${GAME_PRODUCT_FILE}: the name \"${GAME_NAME}\" makes no program or package name")
endif()
if(NOT GAME_PACKAGE_ID MATCHES "^[a-z][a-z0-9_-]*(\\.[a-z0-9_-]+)+$")
  message(FATAL_ERROR "${GAME_PRODUCT_FILE}: \"${GAME_PACKAGE_ID}\" is no reverse-domain package identifier")
endif()
unset(product_json)
