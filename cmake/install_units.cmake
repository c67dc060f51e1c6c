# Install-time step: the systemd units, with the service starting the binary where this install
# put it (the shipped unit names /usr/bin/quillpost, right for the package; a /usr/local install
# gets its own path). Expects QP_UNIT_SOURCE and QP_UNIT_STAGE from the install(CODE) before it.
set(bindir "${CMAKE_INSTALL_PREFIX}/bin")
file(READ "${QP_UNIT_SOURCE}/quillpost@.service" service)
string(REPLACE "ExecStart=/usr/bin/quillpost " "ExecStart=${bindir}/quillpost " service "${service}")
file(WRITE "${QP_UNIT_STAGE}/quillpost@.service" "${service}")
file(INSTALL "${QP_UNIT_SOURCE}/quillpost.socket" "${QP_UNIT_STAGE}/quillpost@.service"
  DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
