include(${CMAKE_CURRENT_LIST_DIR}/host_headers.cmake)
# Beast and Asio are header-only: the host's Boost headers serve the cross
# build (the Windows libraries they need, ws2_32 and mswsock, are linked by
# the room that uses them).
host_header_package(Boost::headers boost)
set(Boost_FOUND TRUE)
