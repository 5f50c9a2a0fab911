# The two front doors. Everything else lives in scripts/.
.PHONY: test demo
test:
	@scripts/test
demo:
	@scripts/demo
