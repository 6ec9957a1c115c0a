"""Stand-in of pyGeo's geo_utils: the point selection of local design variables."""

from pellunor_standin import require


class PointSelect:
    """A selection of FFD points; only the 'list' kind (explicit indices)."""

    def __init__(self, psType, *args, **kwargs):
        require(psType == "list", "PointSelect: only the 'list' selection is offered, not %r",
                psType)
        require(len(args) == 1 and not kwargs, "PointSelect('list', indices) takes one list")
        self.indices = [int(i) for i in args[0]]
        require(len(self.indices) == len(args[0]) and
                all(int(i) == i for i in args[0]), "PointSelect: the indices are not integers")

    def getPoints(self, count):
        require(all(0 <= i < count for i in self.indices),
                "PointSelect: an index lies outside the %d FFD points", count)
        return list(self.indices)
