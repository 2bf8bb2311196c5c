# A fresh copy of the built course for one test: what a run writes (its time
# log, its catalogues) lands there, never in the course the install ships.
file(REMOVE_RECURSE ${TO})
file(COPY ${FROM}/ DESTINATION ${TO})
