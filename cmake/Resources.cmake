# Data files of resources/ embedded into the core libraries (see cmake/Embed.cmake).
# The built-in 4-piece win/loss/draw database ("BUILTIN_DATABASE"), made by korvel-tool build-wld.
korvel_embed(korvel_endgame korvel_builtin_database ${CMAKE_SOURCE_DIR}/resources/database.pcd)
# The built-in nets file ("BUILTIN_NETS"): the nets of the last accepted training generation
# (tools/train/generations). Another file can be built in to check that nothing but playing
# strength depends on which nets the program carries.
set(KORVEL_BUILTIN_NETS ${CMAKE_SOURCE_DIR}/resources/Nets24.knn CACHE FILEPATH "nets file built into the program")
korvel_embed(korvel_nn BUILTIN_NETS ${KORVEL_BUILTIN_NETS})
# The built-in opening book: the tree grown by korvel-tool build-book ("BUILTIN_BOOK") and, on top
# of it, what korvel-tool learn-book learned from the games in resources/book-games
# ("BUILTIN_LEARNED"); the engine reads the working folder's opening.obk on top of both.
korvel_embed(korvel_book BUILTIN_BOOK ${CMAKE_SOURCE_DIR}/resources/opening.obk)
korvel_embed(korvel_book BUILTIN_LEARNED ${CMAKE_SOURCE_DIR}/resources/learned.obk)
# The ACF three-move ballots: the default openings of korvel-tool match, and the names the opening
# explorer gives the game's first three moves.
korvel_embed(korvel_collections korvel_ballots ${CMAKE_SOURCE_DIR}/resources/three_move_ballots.txt)
